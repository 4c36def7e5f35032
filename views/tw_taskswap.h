// Exchanging task rows without copying their texts. wxString has no move
// constructor, so std::move and std::swap of a TwTaskRow copy every text;
// the task model moves tens of thousands of rows per update.
#pragma once

#include "core/tw_snapshot.h"

void TwSwapTasks(TwTaskRow& a, TwTaskRow& b) noexcept;
