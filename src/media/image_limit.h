// Qt's bound on the memory of one decoded image, for the players that decode
// pictures and animations (the header checks of rules/media_file_checks.h come
// first; this bound holds for whatever Qt decodes after them).
#pragma once

namespace korivanta::media_checks {

// Qt's limit for one decoded image, in megabytes: a 4096 x 4096 picture.
inline constexpr int kImageAllocationLimitMb = 64;

// Sets Qt's allocation limit for every image decoded from now on (QMovie's
// frames included). Called by each player before it decodes.
void limitImageAllocation();

} // namespace korivanta::media_checks
