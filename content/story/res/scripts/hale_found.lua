require("plot/res/scripts/common.lua")
set_flag("found_hale")
give("Tools", "Lamp room key")
ag:SLoc("Sea caves", "Flooded stair")
