require("plot/res/scripts/common.lua")
-- Orla tells of the caves: they appear on the map of Tarn and on the map of Gull Rock.
set_flag("asked_caves")
ag:GLoc("Sea caves")
ag:SLoc("Gull Rock Light", "Cave steps")
