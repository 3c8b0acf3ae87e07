/*
 * Turns what the receipt window knows into one decision: a design with its receipt, a refusal with
 * its message, or nothing. It works from the request alone and prints nothing itself.
 */
#include "fees/receiptdispatch.h"

namespace fees {

namespace {

PrintDecision refused(const char *utf8)
{
    PrintDecision d;
    d.kind = PrintDecision::Kind::Refused;
    d.message = QString::fromUtf8(utf8);
    return d;
}

} // namespace

PrintDecision decidePrint(const PrintRequest &request)
{
    const bool fixed = request.mauIn >= 1 && request.mauIn <= 3;
    if (!fixed) {
        // An id left at 0 covers a row outside the list as well as an unsaved receipt, so both get
        // the refusal below.
        qint64 id = 0;
        if (request.fromList)
            id = request.rowInList ? request.rowId : 0;
        else if (request.saved)
            id = request.keptId;
        if (id <= 0)
            return refused("Không xác định phiếu in. Phải lưu phiếu trước khi in");
        PrintDecision d;
        d.kind = PrintDecision::Kind::Designed;
        d.design = request.mauIn;
        d.id = id;
        d.khoan = request.khoan;
        return d;
    }

    // C30-BB is the fallback: MauIn 3 with an item chosen gives 2, without one 3.
    int design = 2;
    if (request.mauIn == 1)
        design = 1;
    else if (request.mauIn == 3 && request.khoan.isEmpty())
        design = 3;

    // kind stays Nothing until set, which the return for a row outside the list relies on.
    PrintDecision d;
    d.design = design;
    d.khoan = request.khoan;
    if (request.fromList) {
        if (!request.rowInList)
            return d;  // Nothing
        if (request.rowId <= 0)
            return design == 1 ? refused("Phải lưu phiếu trước khi in") : refused("Chưa xác định được phiếu in.");
        d.kind = PrintDecision::Kind::Fixed;
        d.id = request.rowId;
        return d;
    }
    if (!request.saved)
        return refused("Phải lưu phiếu trước khi in");
    if (request.keptId < 1)
        return refused("Chưa xác định được phiếu in.");
    d.kind = PrintDecision::Kind::Fixed;
    d.id = request.keptId;
    return d;
}

} // namespace fees
