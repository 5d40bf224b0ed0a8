/*
 * Makes the id of a new learner: a random UUID in text form, without braces.
 */
#include "classroom/classroom.h"

#include <QUuid>

namespace korivanta::classroom {

QString newLearnerId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace korivanta::classroom
