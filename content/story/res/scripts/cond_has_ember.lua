require("plot/res/scripts/common.lua")
offer_if(has("Glass", "Ember vial"))
