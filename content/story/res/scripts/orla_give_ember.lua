require("plot/res/scripts/common.lua")
give("Glass", "Ember vial")
