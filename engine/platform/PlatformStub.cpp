// Keeps the platform library non-empty while its back ends are being written.
namespace eng::platform {
int PlatformLibraryAnchor() { return 0; }
}  // namespace eng::platform
