HBMSPEAKER 1
# sounds played on the remote's speaker
hover hbm_speaker_hover
select hbm_speaker_select
end
