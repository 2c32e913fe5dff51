require("plot/res/scripts/common.lua")
ag:ActivateOnlyOneObject("Glass", "Ember vial")
