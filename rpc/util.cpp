#include "rpc/util.h"

#include <sys/time.h>
#include <unistd.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>

double dtime() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return tv.tv_sec + tv.tv_usec / 1e6;
}

void boinc_sleep(double seconds) {
    double end = dtime() + seconds - 0.01;
    for (double left = seconds; left > 0; left = end - dtime()) {
        if (left >= 1) {
            sleep(static_cast<unsigned>(left));
        } else {
            usleep(static_cast<useconds_t>(left * 1e6));
        }
    }
}

bool boinc_is_finite(double x) {
    return std::fabs(x) <= DBL_MAX;
}

double c_strtod(const char* text, char** end) {
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return strtod_l(text, end, c_locale);
}
