require("plot/res/scripts/common.lua")
ag:DeactivateItem("Glass", "Ember vial")
