require("plot/res/scripts/common.lua")
offer_if(not has("Tools", "Lantern"))
