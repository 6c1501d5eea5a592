// Nothing of its own: the test programs share the headers it precompiles.
