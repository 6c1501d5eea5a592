#include "report/rating.h"

namespace Rating {

int pictureFor(int rating)
{
    if (rating > 10)
        return 1;
    if (rating >= 1)
        return 11 - rating;
    if (rating >= -10)
        return 10 - rating;
    return 20;
}

Result rate(QStringView name)
{
    int rating = 0;
    rating += name.contains(u'-') ? -5 : 5;
    // Case-sensitive: "abc.RU" counts as outside both zones.
    rating += (name.right(3) == u".ru" || name.right(4) == u".com") ? 3 : -3;
    const int length = int(name.size());
    rating += length < 8 ? length : -length;
    return {rating, pictureFor(rating)};
}

} // namespace Rating
