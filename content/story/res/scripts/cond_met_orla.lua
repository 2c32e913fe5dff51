require("plot/res/scripts/common.lua")
offer_if(flag("met_orla"))
