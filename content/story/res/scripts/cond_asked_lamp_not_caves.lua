require("plot/res/scripts/common.lua")
offer_if(flag("asked_lamp") and not flag("asked_caves"))
