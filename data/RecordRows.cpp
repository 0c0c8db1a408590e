#include "RecordRows.h"

#include "Statement.h"

TCustomer ReadCustomerTexts(const Statement &s, int cid) {
    return TCustomer{cid,
                     s.text(QStringLiteral("cname_full")),
                     s.text(QStringLiteral("cname_short")),
                     s.text(QStringLiteral("contact")),
                     s.text(QStringLiteral("phone")),
                     s.text(QStringLiteral("email"))};
}

TCustomer ReadCustomerRow(const Statement &s) {
    return ReadCustomerTexts(s, s.int32(QStringLiteral("cid")));
}

TProduct ReadProductRow(const Statement &s) {
    TProduct p;
    p.pid = s.int32(QStringLiteral("pid"));
    p.pname = s.text(QStringLiteral("pname"));
    p.pspec = s.text(QStringLiteral("pspec"));
    p.pcolor_type = s.text(QStringLiteral("pcolor_type"));
    p.pcolor_no = s.text(QStringLiteral("pcolor_no"));
    p.proll_no = s.text(QStringLiteral("proll_no"));
    p.plot_no = s.text(QStringLiteral("plot_no"));
    p.ppro_no = s.text(QStringLiteral("ppro_no"));
    p.create_time = s.integer(QStringLiteral("create_time"));
    return p;
}
