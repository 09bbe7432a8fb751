namespace platform {

// No window system on the host: nothing is pending unless a pump is installed.
void DefaultProcessEvents() {}

}  // namespace platform
