// Named notifications and coded event streams.
