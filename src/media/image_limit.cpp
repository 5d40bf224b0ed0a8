/*
 * Sets QImageReader's process-wide allocation limit to kImageAllocationLimitMb.
 */
#include "media/image_limit.h"

#include <QImageReader>

namespace korivanta::media_checks {

void limitImageAllocation()
{
    QImageReader::setAllocationLimit(kImageAllocationLimitMb);
}

} // namespace korivanta::media_checks
