#pragma once
// The port table's pieces shared inside the library and with its tests.

#include "Core/Collections/Array.h"
#include "Services/StsLib/StsPort.h"

namespace Config {
class CConfigFile;
}

// Built-in ports, then the "Tcpip" lines of config; a new table.
TFArray<StsPortSettings>* StsPortBuildTable(const Config::CConfigFile* config);
// Watches "StServer.ini" for the port table (server modes), and stops.
void StsPortConfigStart();
void StsPortConfigStop();
// After a new table: gives every socket of every manager its port's
// settings. Provided by the socket layer.
void StsPortVisitSockets();

// Test seams: drop the table (defaults for every port again), or build one
// from a configuration.
void StsPortResetForTest();
void StsPortSetTableForTest(const Config::CConfigFile* config);
