#pragma once

namespace velmora::db {
class Connection;
}

namespace velmora::verifactu {

// The demo database's billing records, made the way the program makes them: company 1 issues
// invoices A/1 to A/3, cancels A/2 and rectifies A/1 by differences in its series R, issued too;
// A/4 stays a draft to be issued by hand. Does nothing when company 1 already has records or is not
// in the mode.
void prepareDemoRecords(db::Connection& connection);

}  // namespace velmora::verifactu
