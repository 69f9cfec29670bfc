// Removed once the first unit of the foundation lands.
