/*
 * Frees the owned heap records whenever a holder is cleared or destroyed. DISK_USAGE's clear also
 * zeroes its byte totals.
 */
#include "rpc/disk_usage.h"

#include "rpc/owned_records.h"
#include "rpc/project.h"
#include "rpc/result.h"

DISK_USAGE::~DISK_USAGE() {
    clear();
}

void DISK_USAGE::clear() {
    delete_records(projects);
    d_total = d_free = d_boinc = d_allowed = 0;
}

SIMPLE_GUI_INFO::~SIMPLE_GUI_INFO() {
    clear();
}

void SIMPLE_GUI_INFO::clear() {
    delete_records(projects);
    delete_records(results);
}
