require("plot/res/scripts/common.lua")
-- An ending that offers a second try from the last place the story saved.
ag:EndGame("images/endings/smoke.png", true)
