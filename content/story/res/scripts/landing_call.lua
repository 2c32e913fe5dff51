require("plot/res/scripts/common.lua")
set_flag("heard_hale")
ag:SLoc("Gull Rock Light", "Cave steps")
