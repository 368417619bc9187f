HBMLAYOUT 1
# Home-button menu layout (English), our own: one line per button,
#   button <number> <left> <top> <width> <height> <message id>
# in the menu's 608 x 456 frame, origin at the centre, y down.
# 0 returns to the game, 1 leaves to the console's menu, 2 resets.
button 0 -304 -228 608 64 close
button 1 -260 -60 240 120 menu
button 2 20 -60 240 120 reset
end
