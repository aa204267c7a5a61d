/*
 * Splits a report's rows into ReportPageSlice pages and finds pages again. cut and the threshold
 * overload both end in the list-based cutPerOwner, which walks owners in order with a running
 * first row, so slices follow the rows in order. pageOfRow and firstPageOfOwner scan those slices
 * and return 1-based page numbers.
 */
#include "ReportPaging.h"

#include <algorithm>

namespace ReportPaging {

int rowPerPage(int base, int nameLines)
{
    // A nameLines below 1 counts as one line. Base 1000 with 2 lines gives (1000 - 50) / 25 = 38
    // rows.
    return std::max(1, (base - kRowHeight * std::max(1, nameLines)) / kRowHeight);
}

QList<ReportPageSlice> cut(int rows, int rowPerPage)
{
    return cutPerOwner({rows}, rowPerPage);
}

QList<ReportPageSlice> cutPerOwner(const QList<int> &rowsPerOwner, int rowPerPage, int signatureThreshold)
{
    return cutPerOwner(rowsPerOwner, rowPerPage, QList<int>(rowsPerOwner.size(), signatureThreshold));
}

QList<ReportPageSlice> cutPerOwner(const QList<int> &rowsPerOwner, int rowPerPage,
                                   const QList<int> &signatureThresholds, const QSet<int> &staysWithNext)
{
    const int perPage = std::max(1, rowPerPage);
    QList<ReportPageSlice> pages;
    int first = 0;
    for (int owner = 0; owner < rowsPerOwner.size(); ++owner) {
        const int rows = std::max(0, rowsPerOwner.at(owner));
        int done = 0;
        // The do-while gives an owner with no rows, or a negative count clamped to 0, one empty
        // slice.
        do {
            int count = std::min(perPage, rows - done);
            // Only a page before the owner's last is shortened. With 4 rows per page and row 3 in
            // staysWithNext, the first page holds rows 0 to 2 and row 3 opens the next.
            if (done + count < rows)
                while (count > 1 && staysWithNext.contains(first + done + count - 1))
                    --count;
            pages.append({owner, first + done, count, false});
            done += count;
        } while (done < rows);
        const int signatureThreshold = signatureThresholds.value(owner, -1);
        // For 10 rows at 4 per page with threshold 1, the pages hold 4, 4 and 2 rows. Since 2 > 1,
        // an empty slice starting at row 10 follows and carries the signature.
        if (signatureThreshold >= 0 && pages.last().count > signatureThreshold)
            pages.append({owner, first + rows, 0, false});
        pages.last().hasSignature = true;
        first += rows;
    }
    if (pages.isEmpty())
        pages.append({0, 0, 0, false});
    return pages;
}

int pageOfRow(const QList<ReportPageSlice> &pages, int row)
{
    for (int i = 0; i < pages.size(); ++i)
        if (row >= pages.at(i).first && row < pages.at(i).first + pages.at(i).count)
            return i + 1;
    return 0;
}

int firstPageOfOwner(const QList<ReportPageSlice> &pages, int owner)
{
    for (int i = 0; i < pages.size(); ++i)
        if (pages.at(i).owner == owner)
            return i + 1;
    return 0;
}

} // namespace ReportPaging
