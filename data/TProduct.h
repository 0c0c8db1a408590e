#pragma once

#include "UnixTime.h"

#include <QString>

// One fabric: name, specification, colour, dye-lot and contract number.
struct TProduct {
    int pid = 0;
    QString pname;
    QString pspec;
    QString pcolor_type;
    QString pcolor_no;  // never written by the program; reads empty
    QString proll_no;   // never written by the program; reads empty
    QString plot_no;
    QString ppro_no;
    UnixTime create_time = 0;

    bool operator==(const TProduct &) const = default;
};
