#pragma once

#include <vector>

// The list holders and the client state own the records their vectors
// point to; this is the one place that frees them.
template <class T>
void delete_records(std::vector<T*>& records) {
    for (T* record : records)
        delete record;
    records.clear();
}
