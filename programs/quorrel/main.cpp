// Start-up of quorrel: everything but the call lives in reportapps/.
#include "reportapps/forms/reportprogram.h"

int main(int argc, char **argv)
{
    return reportapps::ReportProgramMain(argc, argv, reportapps::ReportProgram::Quorrel);
}
