require("plot/res/scripts/common.lua")
ag:DeactivateItem("Tools", "Lantern")
lantern_lit = false
