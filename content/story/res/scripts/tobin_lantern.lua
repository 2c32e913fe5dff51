require("plot/res/scripts/common.lua")
-- Tobin warns of the Teeth, which appear on the map of Tarn.
give("Tools", "Lantern")
ag:GLoc("The Teeth")
