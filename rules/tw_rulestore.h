// The rule list in the "/Rules" group of the configuration file: the count,
// then one sub-group per rule named by its position ("/Rules/0/name", ...).
// GUI thread only.
#pragma once

#include <vector>

#include "rules/tw_rules.h"

// Rewrites the whole group, so no key of a longer earlier list survives.
// Every rule is written, one with an empty name too; nothing is checked.
void TwSaveRules(const std::vector<TwRule>& rules);

// The stored list, every rearm_at 0. A rule without a name is not loaded;
// a missing or malformed key gives the field's default. Never fails.
std::vector<TwRule> TwLoadRules();
