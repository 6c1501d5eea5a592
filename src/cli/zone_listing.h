#pragma once

#include <QString>

class ZoneTable;

namespace CheckCommand {

// tarvelin-check --list-zones: every zone the table knows, a line each, with
// the source that checks it (an RDAP host, a WHOIS server, or the DNS alone
// and why) and how that source's last proof in the zone ended.
QString zoneListing(const ZoneTable &table);

} // namespace CheckCommand
