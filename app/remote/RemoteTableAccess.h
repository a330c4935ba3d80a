#pragma once

#include "RemoteTableRules.h"

class CDevice;

// The recorder's camera table copied out, or written back whole, under its table lock.
REMOTE_TABLE_COPY CopyRemoteTable(CDevice& device);
void CommitRemoteTable(CDevice& device, const REMOTE_TABLE_COPY& stTable);
