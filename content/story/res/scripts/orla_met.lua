require("plot/res/scripts/common.lua")
set_flag("met_orla")
