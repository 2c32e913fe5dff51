require("plot/res/scripts/common.lua")
-- Hale climbed with the apprentice: found_hale (4) and hale_helped (2) both set.
offer_if(flag_bits() % 8 == 6)
