require("plot/res/scripts/common.lua")
set_flag("asked_lamp")
