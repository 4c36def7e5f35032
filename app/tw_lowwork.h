// Marking projects that run low on tasks, by the warning slots of the
// settings.
#pragma once

#include <array>
#include <vector>

#include "core/tw_settings.h"
#include "core/tw_snapshot.h"

using TwLowWorkSlots = std::array<TwLowWorkSlot, TwSettings::kLowWorkSlots>;

// Sets each row's low_work_warning: raised by the first slot (in order)
// that matches the row's computer and project by case-blind substring and
// whose CPU or GPU threshold is above the row's task count.
void TwMarkLowWork(std::vector<TwProjectRow>& projects, const TwLowWorkSlots& slots);
