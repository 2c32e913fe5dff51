require("plot/res/scripts/common.lua")
set_flag("hale_helped")
