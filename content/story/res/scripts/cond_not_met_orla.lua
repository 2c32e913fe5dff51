require("plot/res/scripts/common.lua")
offer_if(not flag("met_orla"))
