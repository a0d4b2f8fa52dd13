/*
 * Maps report ids 401 to 403 to their titles.
 */
#include "groups/growreportparams.h"

namespace groups {

QString GrowReportTitle(int reportId)
{
    // Any other id gives an empty title.
    switch (reportId) {
    case ReportId::Performance:
        return QStringLiteral("ประสิทธิภาพสุกรอนุบาลและขุน");
    case ReportId::LongPicture:
        return QStringLiteral("ภาพการผลิตอนุบาลและขุนยาว");
    case ReportId::ShortPicture:
        return QStringLiteral("ภาพการผลิตอนุบาลและขุนสั้น");
    default:
        return {};
    }
}

} // namespace groups
