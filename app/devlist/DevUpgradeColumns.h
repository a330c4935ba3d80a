#pragma once

// The upgrade page's table columns, shared by the page's sources.
enum UPGRADE_COLUMN
{
    COL_CHECK = 0,
    COL_NO = 1,
    COL_MODEL = 2,
    COL_IP = 3,
    COL_PORT = 4,
    COL_SERIAL = 5,
    COL_VERSION = 6,
    COL_FILE = 7,
    COL_OPERATE = 8,
    COLUMN_COUNT = 9,
};
