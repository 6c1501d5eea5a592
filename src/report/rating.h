#pragma once

#include <QString>

// The rating of a domain name from its characters alone, and the gauge
// picture (1 best, 20 worst) that shows it.
namespace Rating {

struct Result
{
    int rating = 0;
    int picture = 10;
};

Result rate(QStringView name);
int pictureFor(int rating);

} // namespace Rating
