require("plot/res/scripts/common.lua")
-- The final ending: no second try; the credits follow.
ag:EndGame("images/endings/dawn.png", false)
