require("plot/res/scripts/common.lua")
-- Lit and put out from the equipment screen (lantern_on.lua, lantern_off.lua).
offer_if(lantern_lit == true and has("Tools", "Lantern"))
