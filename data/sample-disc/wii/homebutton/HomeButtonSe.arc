HBMSOUND 1
# event name
open hbm_open
select hbm_select
close hbm_close
blackout hbm_blackout
end
