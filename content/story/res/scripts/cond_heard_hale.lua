require("plot/res/scripts/common.lua")
offer_if(flag("heard_hale"))
