// Anchor of the device-table resource library; the table itself is DevInfo.ini.
namespace qx4 { int devInfoResourceAnchor = 0; }
