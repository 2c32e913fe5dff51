require("plot/res/scripts/common.lua")
-- A new journey starts with every flag cleared and the lantern dark.
ag:SetValue(0, "hidden", "met_orla", "asked_lamp", "asked_caves", "heard_hale", "answered_echo", "found_hale",
    "hale_helped", "")
lantern_lit = false
