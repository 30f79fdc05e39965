// The window-level screens of the application.
