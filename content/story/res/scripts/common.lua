-- Helpers shared by the story's scripts; every script loads this first with require.
-- Scripts share one Lua state, so these definitions (and the flags below) last for the session.
-- Story flags live in the character object group "hidden", so that saved games keep them.

ag = ag or AG()

function has(group, object)
    return ag:Check(group, object)
end

function give(group, object)
    ag:Add(group, object)
end

function flag(name)
    return ag:Check("hidden", name)
end

function set_flag(name)
    ag:Add("hidden", name)
end

-- A condition script's answer: whether its interaction is offered.
function offer_if(condition)
    ag:Ret(condition)
end

-- The flags read together as one number (met_orla is the highest bit), for conditions that
-- depend on several of them at once.
function flag_bits()
    return ag:GetValue("hidden", "met_orla", "asked_lamp", "asked_caves", "heard_hale", "answered_echo",
        "found_hale", "hale_helped", "")
end
