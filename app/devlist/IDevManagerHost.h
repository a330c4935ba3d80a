#pragma once

class IDevice;

// Work elsewhere in the program that keeps the device table from deleting or adding devices. The numbers are
// the order in which the table checks them; 1 to 3 the table knows itself.
enum DEVLIST_BUSY_STATE
{
    BUSY_MODIFYING_IP = 1,
    BUSY_MANUAL_ADDING = 2,
    BUSY_SEARCHING = 3,
    BUSY_UPGRADING = 4,
    BUSY_APPLYING_TO = 5,
    BUSY_CONFIG_LOGGING_IN = 6,
    BUSY_CONFIG_GETTING = 7,
    BUSY_CONFIG_SETTING = 8,
    BUSY_SYSTEM_OPERATING = 9,
    BUSY_BATCH_RUNNING = 10,
};

// The main window as the device table page sees it: the busy states of the other pages and the release of a
// device that the configuration page may hold. The page library cannot include the window, so the window
// registers itself through CDevManagerUI::SetHost. GUI thread only.
class IDevManagerHost
{
public:
    virtual ~IDevManagerHost() = default;
    // Only asked for BUSY_UPGRADING to BUSY_BATCH_RUNNING.
    virtual bool IsBusy(DEVLIST_BUSY_STATE eState) = 0;
    // The configuration page lets go of the device before it is deleted; nullptr: of any device.
    virtual void ReleaseConfigDevice(IDevice* pDevice) = 0;
};
