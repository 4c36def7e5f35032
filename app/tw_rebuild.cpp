#include "app/tw_mainframe.h"

void MainFrame::Rebuild() {}

void MainFrame::OpenHistory() {}
