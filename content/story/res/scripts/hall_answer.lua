require("plot/res/scripts/common.lua")
set_flag("answered_echo")
ag:SLoc("Sea caves", "Keeper's ledge")
