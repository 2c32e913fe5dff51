require("plot/res/scripts/common.lua")
-- Item scripts may change an object's state but not add or remove things.
ag:ActivateItem("Tools", "Lantern")
lantern_lit = true
